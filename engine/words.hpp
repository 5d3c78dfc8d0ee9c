// Numbers a word at a time. Internal to the engine.
//
// byte_order.hpp   big-endian loads and stores of whole and partial words
// bcd_words.hpp    digits as BCD words, compared, shifted, added and subtracted word-wide
// word_blocks.hpp  packed and zoned blocks into words and back, and the fitting of a result
// binary_limbs.hpp the binary values of BCD words and base 10^16 limbs for multiply and divide
#pragma once

#include "engine/bcd_words.hpp"
#include "engine/binary_limbs.hpp"
#include "engine/byte_order.hpp"
#include "engine/word_blocks.hpp"
