// The keyboard: the pen dialogue's reads, as the formatted reads of the C
// library do them. White space (line ends included) before a number is
// skipped, and what follows the number stays for the next read. Each read
// takes bounded memory, however long a word is.
#pragma once

#include "stream.hpp"

namespace plat::keyboard {

// number: read; other: no number here, nothing taken (but a sign); refused:
// a number was taken but cannot be used; end: the input has ended.
enum class Got { number, other, refused, end };

// "%d": a decimal integer. The value is kept whole (no 16-bit wrap), so a
// huge number is simply out of any range the caller accepts.
Got integer(Reader& in, long long& v);
// "%f": a decimal real into a 32-bit float, rounded as the C library
// rounds it however many digits it has. A number too large for a float is
// refused (it would print as "inf").
Got real(Reader& in, float& v);
// "%*s": skips white space and then one word. False at the end of input.
bool skipword(Reader& in);
// A key where no terminal gives one raw: the rest of the current line is
// passed over and the key is the first character of the next line ('\n'
// for an empty line). -1 at the end of input.
int linekey(Reader& in);

// The same from standard input, the console shown first.
Got integer(long long& v);
Got real(float& v);
bool skipword();
// One key, echoed to standard output. From a terminal: read raw, without
// waiting for Enter; otherwise as linekey().
int key();

}  // namespace plat::keyboard
