// The order of the file list: four sort keys, ascending or descending.
#pragma once

#include <vector>

#include "files/file_item.h"

enum TSortColumn { scName = 0, scSize = 1, scType = 2, scModified = 3 };

// Below zero puts `a` first, above zero `b`, zero for equal keys:
//  name     - the caption, upper-cased;
//  size     - the "Size (KB)" number;
//  type     - the upper-cased type text followed by the upper-cased caption;
//  modified - the time to the second, then the upper-cased caption.
// Text keys compare byte by byte (UTF-8) after ASCII upper-casing.
int CompareFileItems(const TFileItem& a, const TFileItem& b, int column, bool ascending);

// The order of `items` under the compare above as a permutation of indexes
// (stable: items with equal keys keep their order).
std::vector<int> SortedOrder(const std::vector<TFileItem>& items, int column, bool ascending);
