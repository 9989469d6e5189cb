// KETTSCAN's resources as one module: what the framework loads dialogs, menus, strings and
// pictures from.
#pragma once

#include "platform/win16.h"

const kettrix::res::Module& KettscanResources();
