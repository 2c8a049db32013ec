#include "player/DontGoThroughThings.h"
