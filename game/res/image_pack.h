#pragma once
// The image pack index and the pictures it points into. Record i describes
// image index i: either a plain packaged file (size 0) or a slice of a
// container whose first bytes must be restored before it decodes.
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "res/data_res_zip.h"

// One entry per record, in file order. A record that runs past the end of
// the file, or whose length field disagrees with its fields, ends the
// reading with a log line; the records before it are kept.
std::vector<std::shared_ptr<DataResZip>> parseImagePack(std::span<const unsigned char> bytes,
                                                        const std::string& file);

// Bytes the header restore writes for an image type (16 PNG, 22 JPEG, else 0).
std::size_t imageHeaderLength(int imageType);
// Puts the fixed PNG or JPEG header over the first bytes of the picture;
// other types are left as they are. The picture must hold at least
// imageHeaderLength(imageType) bytes.
void restoreImageHeader(std::vector<unsigned char>& picture, int imageType);

// The picture of a packed entry, cut out of its container bytes, header
// restored. nullopt, with a log line, when the entry's range does not lie
// inside the container or the picture is too short for its header.
std::optional<std::vector<unsigned char>> extractImage(std::span<const unsigned char> container,
                                                       const DataResZip& entry);
