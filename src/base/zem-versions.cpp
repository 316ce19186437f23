#include "base/zem-versions.hpp"
