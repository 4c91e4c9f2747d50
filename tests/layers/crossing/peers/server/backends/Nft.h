#include "peers/server/core/Dispatch.h"
#include "common/Fine.h"
