#include "common/Fine.h"
#include "peers/server/backends/Nft.h"
#include "peers/agent/Wire.h"
