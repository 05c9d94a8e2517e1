// The test programs' precompiled headers: the libraries' set plus GoogleTest and GoogleMock.
#include "cmake/pch/Library.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
