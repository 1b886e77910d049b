// PNG-compressed icon images, as common icon tools save their larger sizes: decoded by libpng into the form
// the layer's icon decoder reads, so that every build of the layer (the page's among them) needs no PNG code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rcpack {

// The image as an info header, 32-bit bottom-up rows with its alpha, and the AND mask set where it is fully
// transparent. False, with the reason, for a PNG libpng cannot read or one larger than an icon can be.
bool PngIconAsDib(const uint8_t* data, size_t size, std::vector<uint8_t>& dib, std::string& error);

}  // namespace rcpack
