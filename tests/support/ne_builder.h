// The NE builder lives with the tools, which build the sample tree with it; tests keep this name.
#pragma once

#include "tools/nebuilder/ne_builder.h"
