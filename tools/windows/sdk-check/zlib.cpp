/*
 * Compresses repetitive text with zlib, restores it and checks both content and a size below a
 * quarter.
 */
#include <zlib.h>

#include <cstdio>
#include <string>

int main() {
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "kasir " + std::to_string(i % 17) + ";";
  // The worst-case size, so compress() cannot run out of room; it then replaces packedSize with
  // the length used, which uncompress() needs.
  uLongf packedSize = compressBound(text.size());
  std::string packed(packedSize, '\0');
  if (compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
               reinterpret_cast<const Bytef*>(text.data()), text.size()) != Z_OK) return 1;
  std::string back(text.size(), '\0');
  uLongf backSize = back.size();
  if (uncompress(reinterpret_cast<Bytef*>(back.data()), &backSize,
                 reinterpret_cast<const Bytef*>(packed.data()), packedSize) != Z_OK) return 2;
  // Repetitive text must shrink, and come back unchanged.
  if (back != text || packedSize >= text.size() / 4) return 3;
  std::printf("zlib %s: %zu -> %lu bytes\n", zlibVersion(), text.size(), packedSize);
  return 0;
}
