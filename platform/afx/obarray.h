// CObArray: an array of object pointers. It does not own the objects.
#pragma once

#include "platform/afx/array.h"

class CObject;

class CObArray : public kettrix::afx::Array<CObject*> {};
