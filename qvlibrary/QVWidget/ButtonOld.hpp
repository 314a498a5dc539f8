#pragma once
// The older look (ButtonBaseOld) with touch handling (QVButton): declared with its look.

#include "qvlibrary/QVWidget/ButtonBaseOld.hpp"
