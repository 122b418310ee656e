#include "formats/tiff/packbits.h"

#include <algorithm>

void PackBitsRow(const std::uint8_t* row, std::int64_t n, std::vector<std::uint8_t>& out) {
  if (n <= 0) return;
  // run[i]: length of the run of equal bytes that position i belongs to.
  std::vector<std::int64_t> run(static_cast<std::size_t>(n));
  for (std::int64_t i = 0; i < n;) {
    std::int64_t j = i + 1;
    while (j < n && row[j] == row[i]) ++j;
    std::fill(run.begin() + i, run.begin() + j, j - i);
    i = j;
  }
  // A pair of equal bytes beside a single byte costs less inside a literal
  // packet than as a repeat packet of its own: first forwards, then backwards.
  for (std::int64_t i = 1; i + 1 < n; ++i)
    if (run[i] == 2 && row[i + 1] == row[i] && run[i - 1] == 1) run[i] = run[i + 1] = 1;
  for (std::int64_t i = n - 3; i >= 0; --i)
    if (run[i] == 2 && row[i + 1] == row[i] && (i == 0 || row[i - 1] != row[i]) && run[i + 2] == 1)
      run[i] = run[i + 1] = 1;

  for (std::int64_t p = 0; p < n;) {
    if (run[p] == 1) {
      std::int64_t count = 1;
      while (count < 128 && p + count < n && run[p + count] <= 1) ++count;
      out.push_back(static_cast<std::uint8_t>(count - 1));
      out.insert(out.end(), row + p, row + p + count);
      p += count;
    } else {
      std::int64_t count = 1;
      while (count < 128 && p + count < n && row[p + count] == row[p]) ++count;
      out.push_back(static_cast<std::uint8_t>(1 - count));
      out.push_back(row[p]);
      p += count;
    }
  }
}
