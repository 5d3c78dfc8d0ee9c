// The decimal engine: include this to use any of it.
#pragma once

#include "engine/add.hpp"
#include "engine/assign.hpp"
#include "engine/compare.hpp"
#include "engine/muldiv.hpp"
#include "engine/rt_object.hpp"
#include "engine/rt_state.hpp"
