#include "common/Fine.h"
#include "server/Above.h"
