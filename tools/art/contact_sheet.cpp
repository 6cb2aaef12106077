/*
 * Draws one large picture that shows all generated images and, below them, four poses from each
 * clip of each skeleton. The skeletons are built first, because the sheet's height depends on
 * their clip counts. Images are read back from the output directory, while skeletons come straight
 * from their builders. An image that cannot be read leaves a marked cell and the sheet is still
 * saved, but the result is then a failure.
 */
#include "contact_sheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "generator.h"
#include "paint.h"

namespace art {

namespace {

constexpr int kColumns = 6;
constexpr int kCell = 330;       // image cell
constexpr int kClipW = 660;      // clip cell: four poses side by side
constexpr int kClipH = 330;
constexpr int kPoses = 4;
constexpr int kMargin = 20;
constexpr int kTitle = 60;       // skeleton title line

// The squares are laid out past the edge and cut by the clip: a width of 314 needs 20 columns, the
// last one only 10 pixels wide. The grey pattern makes transparent areas visible.
void checker(cairo_t* cr, double x, double y, double w, double h) {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  for (int j = 0; j * 16 < h; ++j)
    for (int i = 0; i * 16 < w; ++i) {
      cairo_rectangle(cr, x + i * 16, y + j * 16, 16, 16);
      const double v = ((i + j) % 2) ? 0.55 : 0.45;
      cairo_set_source_rgb(cr, v, v, v);
      cairo_fill(cr);
    }
  cairo_restore(cr);
}

void label(cairo_t* cr, const std::string& text, double x, double y, double size) {
  cairo_set_font_face(cr, fonts().regular);
  cairo_set_font_size(cr, size);
  cairo_move_to(cr, x, y);
  cairo_set_source_rgb(cr, 0.95, 0.9, 0.8);
  cairo_show_text(cr, text.c_str());
}

}  // namespace

bool makeContactSheet(const AssetTable& table, const std::string& genDir, const std::string& outPath,
                      std::string& error) {
  std::vector<Skeleton> skeletons;
  int clipCount = 0;
  for (const SkeletonSpec& s : table.skeletons) {
    Skeleton skel;
    // An unknown skeleton stops the work before anything is drawn, unlike an unreadable image.
    if (!buildSkeleton(s.base, skel)) {
      error = "no skeleton for " + s.base;
      return false;
    }
    clipCount += static_cast<int>(skel.clips.size());
    skeletons.push_back(std::move(skel));
  }
  // Rounds up, so 13 images in 6 columns take (13 + 5) / 6 = 3 rows. The clip rows below are
  // rounded the same way, per skeleton, as each one starts a new row.
  const int imageRows = (static_cast<int>(table.images.size()) + kColumns - 1) / kColumns;
  // 6 * 330 / 660 = 3 clips side by side, which fills the same width as the images.
  const int clipColumns = kColumns * kCell / kClipW;
  int clipRows = 0;
  for (const Skeleton& s : skeletons) clipRows += (static_cast<int>(s.clips.size()) + clipColumns - 1) / clipColumns;
  const int width = kColumns * kCell + 2 * kMargin;
  // The three margins are the one on top, the gap between images and clips, and the one at the
  // bottom. The drawing below advances y by the same amounts, so both must change together.
  const int height = imageRows * kCell + clipRows * kClipH + static_cast<int>(skeletons.size()) * kTitle + 3 * kMargin;
  Surface sheet(width, height);
  cairo_t* cr = cairo_create(sheet.get());
  cairo_set_source_rgb(cr, 0.13, 0.1, 0.09);
  cairo_paint(cr);

  int failures = 0;
  for (size_t i = 0; i < table.images.size(); ++i) {
    const ImageSpec& spec = table.images[i];
    const double x = kMargin + (i % kColumns) * kCell, y = kMargin + (i / kColumns) * kCell;
    const double boxW = kCell - 16, boxH = kCell - 44;
    checker(cr, x + 8, y + 8, boxW, boxH);
    std::string why;
    Surface img = loadImage(genDir + "/" + spec.path, why);
    if (!img.valid()) {
      ++failures;
      label(cr, "MISSING", x + 20, y + 60, 30);
      std::fprintf(stderr, "contact sheet: %s\n", why.c_str());
    } else {
      // The smaller ratio fits the whole image into the box without distortion; small images are
      // enlarged.
      const double s = std::min(boxW / img.width(), boxH / img.height());
      cairo_save(cr);
      cairo_translate(cr, x + 8 + (boxW - img.width() * s) / 2, y + 8 + (boxH - img.height() * s) / 2);
      cairo_scale(cr, s, s);
      cairo_set_source_surface(cr, img.get(), 0, 0);
      cairo_paint(cr);
      cairo_restore(cr);
    }
    label(cr, spec.path, x + 8, y + kCell - 16, 17);
  }

  double y = kMargin * 2 + imageRows * kCell;
  for (const Skeleton& skel : skeletons) {
    label(cr, "spine: " + skel.name, kMargin, y + 42, 34);
    y += kTitle;
    for (size_t c = 0; c < skel.clips.size(); ++c) {
      const Clip& clip = skel.clips[c];
      const double x = kMargin + (c % clipColumns) * kClipW;
      const double cy = y + (c / clipColumns) * kClipH;
      cairo_rectangle(cr, x + 6, cy + 6, kClipW - 12, kClipH - 12);
      cairo_set_source_rgb(cr, 0.24, 0.19, 0.16);
      cairo_fill(cr);
      const double d = clip.duration();
      const double scale = skel.name == "star_2" ? 1.0 : 0.82;
      for (int p = 0; p < kPoses; ++p) {
        // Dividing by one less than the number of poses includes both ends: a clip of 2 s is shown
        // at 0, 0.67, 1.33 and 2 s.
        const double t = d * p / (kPoses - 1);
        const Pose pose = computePose(skel, &clip, t);
        const double ox = x + (p + 0.5) * (kClipW / double(kPoses)), oy = cy + kClipH - 70;
        cairo_move_to(cr, ox - 70, oy);
        cairo_line_to(cr, ox + 70, oy);
        cairo_set_source_rgb(cr, 0.5, 0.4, 0.3);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        cairo_save(cr);
        // Poses can reach far outside, as entrance clips start up to 340 units away, so each is
        // cut to its own quarter of the cell.
        cairo_rectangle(cr, x + p * (kClipW / double(kPoses)) + 6, cy + 6, kClipW / double(kPoses) - 6, kClipH - 12);
        cairo_clip(cr);
        drawPose(cr, skel, pose, ox, oy, scale);
        cairo_restore(cr);
        char when[32];
        std::snprintf(when, sizeof when, "%.2fs", t);
        label(cr, when, ox - 24, oy + 26, 16);
      }
      char title[96];
      std::snprintf(title, sizeof title, "%s  (%.2f s)", clip.name.c_str(), d);
      label(cr, title, x + 14, cy + kClipH - 16, 22);
    }
    y += ((skel.clips.size() + clipColumns - 1) / clipColumns) * kClipH;
  }
  cairo_destroy(cr);
  // Saved before the failures are reported, so the sheet with its marked cells is there to look
  // at.
  if (!savePng(sheet, outPath, error)) return false;
  if (failures) {
    error = std::to_string(failures) + " pictures could not be read";
    return false;
  }
  return true;
}

}  // namespace art
