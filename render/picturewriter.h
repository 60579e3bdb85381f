#pragma once
// The whole diagram as a picture file, by the file's extension: ".svg", ".png" (scale 1 or
// more: pixels per diagram unit) or ".pdf" (one page, the diagram fitted to it). Drawn by the
// diagram painter, so a picture is what the canvas shows. Written beside the file and renamed,
// so a failed export leaves an older picture as it was.

#include <string>

class DiagramPainter;

namespace tarvel {

enum class PictureFormat { Svg, Png, Pdf, Unknown };

PictureFormat pictureFormatOf(const std::string& path);

// false with the reason in error.
bool writePicture(const DiagramPainter& painter, const std::string& path, int scale,
                  std::string& error);

}  // namespace tarvel
