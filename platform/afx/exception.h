// CException: the base of the framework's exceptions, thrown by value and caught by reference.
#pragma once

#include "platform/afx/object.h"

class CException : public CObject {};
