#include "common/Fine.h"
#include <QString>
