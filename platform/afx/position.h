// POSITION: the framework's opaque place in an iteration over a collection; null at the end.
#pragma once

struct PositionTag;
using POSITION = PositionTag*;
