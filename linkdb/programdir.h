// The program directory is one of the program-wide objects that start-up sets.
#pragma once

#include "app/globals.h"
