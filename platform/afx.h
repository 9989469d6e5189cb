// The application framework of the platform stand-in, as the program sees it; included together
// with platform/win16.h.
#pragma once

#include "platform/afx/archive.h"
#include "platform/afx/archiveexception.h"
#include "platform/afx/cstring.h"
#include "platform/afx/exception.h"
#include "platform/afx/file.h"
#include "platform/afx/fileexception.h"
#include "platform/afx/mapstringtoob.h"
#include "platform/afx/mapstringtostring.h"
#include "platform/afx/obarray.h"
#include "platform/afx/object.h"
#include "platform/afx/position.h"
#include "platform/afx/wordarray.h"
