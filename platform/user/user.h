// The window system's API as the program calls it.
#pragma once

#include "platform/user/collate.h"
#include "platform/user/cursor.h"
#include "platform/user/dialog.h"
#include "platform/user/help.h"
#include "platform/user/listbox.h"
#include "platform/user/look.h"
#include "platform/user/msgbox.h"
#include "platform/user/window.h"
#include "platform/window/handles.h"
#include "platform/window/messages.h"
#include "platform/window/resource.h"
#include "platform/window/styles.h"
