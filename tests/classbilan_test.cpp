#include <gtest/gtest.h>

#include "classbilan.h"
