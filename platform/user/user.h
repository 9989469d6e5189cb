// The window system's API as the program calls it.
#pragma once

#include "platform/user/collate.h"
#include "platform/user/cursor.h"
#include "platform/user/dialog.h"
#include "platform/user/handles.h"
#include "platform/user/help.h"
#include "platform/user/listbox.h"
#include "platform/user/look.h"
#include "platform/user/messages.h"
#include "platform/user/msgbox.h"
#include "platform/user/resource.h"
#include "platform/user/styles.h"
#include "platform/user/window.h"
