#include "base/Below.h"
