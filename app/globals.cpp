// The program-wide objects, constructed before start-up runs.
#include "app/globals.h"

CFont g_fontNormal;
