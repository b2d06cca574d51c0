#pragma once
// The console lines live in the foundation, below every library that prints them.
#include "app/foundation/console.hpp"
