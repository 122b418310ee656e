// The busy cursor for the length of a scope. The previous cursor comes back
// when the guard goes, also when the scope ends by an exception.
#pragma once

class THourGlass {
 public:
  // `show` false makes a guard that does nothing (for controls whose busy
  // cursor can be switched off).
  explicit THourGlass(bool show = true);
  ~THourGlass();
  THourGlass(const THourGlass&) = delete;
  THourGlass& operator=(const THourGlass&) = delete;

 private:
  bool fActive = false;
};
