// KETTSCAN's resources as one module: what the framework loads dialogs, menus, strings and
// pictures from.
#pragma once

#include "platform/user/resource.h"

const kettrix::res::Module& KettscanResources();
