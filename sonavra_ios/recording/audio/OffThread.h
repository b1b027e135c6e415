#pragma once

#include "foundation/OffThread.h"
