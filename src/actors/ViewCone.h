#pragma once
// The view-cone test lives with the session controller, whose police clean-up uses it too;
// the spawn points and pedestrians reach it through this header.
#include "session/ViewCone.h"
