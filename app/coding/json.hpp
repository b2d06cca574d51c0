#pragma once
// The JSON library itself, for code that builds or reads Json values directly. Code that only
// stores values through Encoder and Decoder includes coding.hpp, which declares the JSON types.
#include <nlohmann/json.hpp>

#include "app/coding/decoder.hpp"
