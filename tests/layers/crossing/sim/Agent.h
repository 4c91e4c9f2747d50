#include "Beside.h"
#include "common/Fine.h"
#include "server/Above.h"
