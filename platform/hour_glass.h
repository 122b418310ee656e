// The busy cursor for the length of a scope. The previous cursor comes back
// when the guard goes, also when the scope ends by an exception.
#pragma once

class THourGlass {
 public:
  THourGlass();
  ~THourGlass();
  THourGlass(const THourGlass&) = delete;
  THourGlass& operator=(const THourGlass&) = delete;

 private:
  bool fActive = false;
};
