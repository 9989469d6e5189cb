// The Windows and system directories are program-wide objects that start-up sets.
#pragma once

#include "app/globals.h"
