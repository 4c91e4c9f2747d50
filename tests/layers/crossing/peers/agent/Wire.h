#include "peers/agent/Wire.h"
#include "common/Fine.h"
#include "src/base/Below.h"
#include "sim/Agent.h"
