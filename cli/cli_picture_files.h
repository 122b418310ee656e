// The pictures `thumbs` and `sheet` work on: files as given, and the
// picture files of each folder given, by name.
#pragma once

#include <string>
#include <vector>

// True for a name whose extension is one of the thumbnail explorer's picture
// types (jpg, jpeg, gif, bmp, ico, wmf, pcx, png, tga, tif, tiff), in any case.
bool IsCliPictureName(const std::string& name);

// Each argument that is a folder becomes its picture files (not those in
// folders below, not hidden ones) in byte order of their names; every other
// argument stays as it is. A folder that cannot be read raises
// TCliFileError.
std::vector<std::string> CliPictureFiles(const std::vector<std::string>& arguments);
