/*
 * Gathers texture totals, the director's frame count and the renderer's last batch figures into
 * one compact JSON object, built afresh on each call, and can write it to a file.
 */
#include "eng/app/engine_stats.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "eng/app/director.h"
#include "eng/platform/files.h"
#include "eng/render/renderer.h"
#include "eng/render/texture.h"

namespace eng {

std::string engineStatsJson() {
  const Texture::Memory m = Texture::memory();
  // With no current renderer these default figures are written, so the object has the same keys
  // either way.
  Renderer::Stats frame;
  if (Renderer* r = Renderer::current()) frame = r->lastFrameStats();
  rapidjson::StringBuffer out;
  rapidjson::Writer<rapidjson::StringBuffer> w(out);
  w.StartObject();
  w.Key("textures");
  w.Uint64(m.textures);
  w.Key("texture_pixel_bytes");
  w.Uint64(m.pixelBytes);
  w.Key("texture_encoded_bytes");
  w.Uint64(m.encodedBytes);
  w.Key("texture_uploaded_bytes");
  w.Uint64(m.uploadedBytes);
  w.Key("texture_peak_bytes");
  w.Uint64(m.peakBytes);
  w.Key("frames");
  // mainLoop counts a frame as it starts, so a call from inside the tenth reports 10.
  w.Uint64(Director::instance().getFrameCount());
  w.Key("draw_calls");
  w.Int(frame.drawCalls);
  w.Key("sprites");
  w.Int(frame.sprites);
  w.Key("triangles");
  w.Int(frame.triangles);
  w.EndObject();
  return out.GetString();
}

bool writeEngineStats(const std::string& path) { return Files::instance().writeOutput(path, engineStatsJson() + "\n"); }

}  // namespace eng
