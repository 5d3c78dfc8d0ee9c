/*
 * Converts pictures held as 32-bit pixel words to PNG files and back, with cairo doing the
 * encoding and decoding. Writing checks the picture and the destination, then sends cairo's output
 * through a callback to a file descriptor, so that system errors can be reported in words. A
 * regular file is built under a temporary name and renamed into place, while devices and pipes
 * take the bytes directly. Failures come back as text, not as exceptions raised here.
 */
#include "formhost/picture_png.hpp"

#include <cairo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tarvex::formhost {

namespace {

struct SurfaceRelease {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceRelease>;

Picture PictureFromSurface(cairo_surface_t* surface) {
  // Cairo may hold drawing back; the flush must come before the pixel data is read directly.
  cairo_surface_flush(surface);
  Picture picture;
  picture.width = cairo_image_surface_get_width(surface);
  picture.height = cairo_image_surface_get_height(surface);
  picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  // The stride is in bytes and may exceed width times 4, so rows are found by it and copied one at
  // a time. The mask below drops the top byte, which is alpha in ARGB32 and unused in RGB24.
  // Colours stay multiplied by alpha: half-transparent red, 0x80800000, becomes 0x800000.
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < picture.height; ++y) {
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < picture.width; ++x)
      picture.pixels[static_cast<std::size_t>(y) * picture.width + x] = row[x] & 0x00FFFFFFu;
  }
  return picture;
}

// The folder a path's file is in, and the file's name.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {".", path};
  // "/a.png" gives "/" and "a.png"; "dir/" gives "dir" and an empty name, which
  // PngDestinationProblem refuses.
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// Where the bytes go: an open file, and the first error a write met.
struct PngSink {
  int fd = -1;
  int error = 0;
};

// One write may take fewer bytes than asked, so the loop goes on from where it stopped, and an
// interrupted write is tried again. The errno is kept in the sink because cairo's status says no
// more than that writing failed.
cairo_status_t WriteToSink(void* closure, const unsigned char* data, unsigned int length) {
  auto* sink = static_cast<PngSink*>(closure);
  while (length > 0) {
    const ssize_t written = write(sink->fd, data, length);
    if (written < 0) {
      if (errno == EINTR) continue;
      sink->error = errno;
      return CAIRO_STATUS_WRITE_ERROR;
    }
    data += written;
    length -= static_cast<unsigned int>(written);
  }
  return CAIRO_STATUS_SUCCESS;
}

// Writes the surface's PNG to an open file and closes it; the reason on failure.
std::string WriteSurface(cairo_surface_t* surface, int fd, bool sync) {
  PngSink sink{fd};
  const cairo_status_t status = cairo_surface_write_to_png_stream(surface, WriteToSink, &sink);
  // The sync comes before the caller's rename, so that the new name is not given to data the disk
  // has not yet accepted.
  if (status == CAIRO_STATUS_SUCCESS && sync && fsync(fd) != 0) sink.error = errno;
  // Closing can report a late write error. It counts only when nothing failed earlier, so the
  // first cause is the one reported.
  if (close(fd) != 0 && sink.error == 0 && status == CAIRO_STATUS_SUCCESS) sink.error = errno;
  if (sink.error != 0) return std::strerror(sink.error);
  if (status != CAIRO_STATUS_SUCCESS) return cairo_status_to_string(status);
  return {};
}

// An existing regular file keeps its permissions; a new one gets what the umask allows.
mode_t NewFileMode(const struct stat* existing) {
  if (existing != nullptr) return existing->st_mode & 07777;
  // The umask can be read only by setting it, so it is set to 0 and put straight back. A mask of
  // 022 gives mode 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::string FolderProblem(const std::string& folder) {
  if (folder.empty()) return "no folder is named";
  struct stat info {};
  if (stat(folder.c_str(), &info) != 0) {
    if (errno == ENOENT) return "there is no folder " + folder;
    return "the folder " + folder + ": " + std::strerror(errno);
  }
  if (!S_ISDIR(info.st_mode)) return folder + " is not a folder";
  // Making a file in a folder takes both write and search permission.
  if (access(folder.c_str(), W_OK | X_OK) != 0) {
    return "cannot make files in " + folder + ": " + std::strerror(errno);
  }
  return {};
}

std::string PngDestinationProblem(const std::string& path) {
  if (path.empty()) return "cannot write a picture: no file is named";
  const std::string prefix = "cannot write " + path + ": ";
  const auto [folder, name] = SplitPath(path);
  if (name.empty() || name == "." || name == "..") return prefix + "that names a folder";
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return prefix + "it is a folder";
    // A rename would need permission on the folder alone; this check keeps a read-only file from
    // being replaced that way.
    if (access(path.c_str(), W_OK) != 0) return prefix + std::strerror(errno);
    // A device or pipe is written in place: its folder need not take new files.
    if (!S_ISREG(info.st_mode)) return {};
  }
  if (const std::string problem = FolderProblem(folder); !problem.empty()) {
    return prefix + problem;
  }
  // pathconf gives -1 when it fails or the system sets no limit, so the general limit stands in.
  long nameMax = pathconf(folder.c_str(), _PC_NAME_MAX);
  if (nameMax <= 0) nameMax = NAME_MAX;
  if (name.size() > static_cast<std::size_t>(nameMax)) {
    return prefix + "the name is " + std::to_string(name.size()) +
           " characters long, and a file name there has at most " + std::to_string(nameMax);
  }
  // PATH_MAX counts the terminating null, so a path of exactly that length is already too long.
  if (path.size() >= PATH_MAX) {
    return prefix + "the path is " + std::to_string(path.size()) +
           " characters long, and a path has fewer than " + std::to_string(PATH_MAX);
  }
  return {};
}

std::string WritePng(const Picture& picture, const std::string& path) {
  // Cairo reads width times height words from the buffer without knowing its size, so a mismatch
  // must stop here.
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height) {
    return "the picture has no pixels";
  }
  // An RGB24 row is the picture's row: 0x00RRGGBB words, 4 bytes a pixel.
  std::vector<std::uint32_t> pixels = picture.pixels;
  // Cairo wants writable memory and does not copy it. The pixel copy is declared before the
  // surface and so outlives it.
  Surface surface(cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(pixels.data()), CAIRO_FORMAT_RGB24, picture.width,
      picture.height, picture.width * 4));
  // Cairo reports a failed creation through the surface's status, not through a null pointer.
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    return cairo_status_to_string(cairo_surface_status(surface.get()));
  }
  if (std::string problem = PngDestinationProblem(path); !problem.empty()) return problem;
  const std::string prefix = "cannot write " + path + ": ";

  // The file the name stands for: a link's target is replaced, not the link.
  std::string target = path;
  struct stat info {};
  const bool exists = stat(path.c_str(), &info) == 0;
  if (struct stat link{}; exists && lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    // realpath allocates the result with malloc, so free has to release it.
    std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr),
                                                         &std::free);
    if (resolved == nullptr) return prefix + std::strerror(errno);
    target = resolved.get();
  }
  if (exists && !S_ISREG(info.st_mode)) {
    // A pipe or many devices cannot be synced, so WriteSurface is told not to try.
    const int fd = open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return prefix + std::strerror(errno);
    const std::string error = WriteSurface(surface.get(), fd, false);
    return error.empty() ? error : prefix + error;
  }

  // The temporary file goes in the target's folder, because a rename cannot cross file systems.
  // mkostemp replaces the X characters in this string, and the rename and unlink below use the
  // result.
  std::string temporary = SplitPath(target).first + "/.tarvex-picture-XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return prefix + std::strerror(errno);
  std::string error;
  // mkostemp creates the file readable and writable by its owner alone, so the intended mode has
  // to be set explicitly.
  if (fchmod(fd, NewFileMode(exists ? &info : nullptr)) != 0) error = std::strerror(errno);
  if (error.empty()) {
    error = WriteSurface(surface.get(), fd, true);
  } else {
    // WriteSurface closes the descriptor whatever its result, so it is closed here only when that
    // call was skipped.
    close(fd);
  }
  if (error.empty() && rename(temporary.c_str(), target.c_str()) != 0) {
    error = std::strerror(errno);
  }
  if (!error.empty()) {
    unlink(temporary.c_str());
    return prefix + error;
  }
  return {};
}

ReadResult<Picture> ReadPng(const std::string& path) {
  Surface surface(cairo_image_surface_create_from_png(path.c_str()));
  const cairo_status_t status = cairo_surface_status(surface.get());
  if (status != CAIRO_STATUS_SUCCESS) {
    return ReadResult<Picture>{std::nullopt,
                               "cannot read " + path + ": " + cairo_status_to_string(status)};
  }
  const cairo_format_t format = cairo_image_surface_get_format(surface.get());
  // PictureFromSurface reads each pixel as a 32-bit word with 8 bits a colour, so other layouts
  // are refused.
  if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32) {
    return ReadResult<Picture>{std::nullopt, path + ": not an RGB picture"};
  }
  return ReadResult<Picture>{PictureFromSurface(surface.get()), {}};
}

}  // namespace tarvex::formhost
