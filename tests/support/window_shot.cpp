#include "tests/support/window_shot.h"

#include <fstream>
#include <vector>

#include "tests/support/smpp_peer.h"
#include "tests/support/unix_process.h"
#include "tests/support/window_driver.h"

namespace tarvex::test {
namespace {
// Copied from the window's own device context: what Wine drew for it, even
// where the X screen (without a window manager) does not show it.
bool WriteBmp(HWND window, const std::string& path) {
  RECT r;
  GetWindowRect(window, &r);
  int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return false;
  HDC src = GetWindowDC(window);
  HDC dc = CreateCompatibleDC(src);
  HBITMAP bmp = CreateCompatibleBitmap(src, w, h);
  HGDIOBJ old = SelectObject(dc, bmp);
  BitBlt(dc, 0, 0, w, h, src, 0, 0, SRCCOPY);
  SelectObject(dc, old);
  BITMAPINFOHEADER bi = {};
  bi.biSize = sizeof bi;
  bi.biWidth = w;
  bi.biHeight = h;
  bi.biPlanes = 1;
  bi.biBitCount = 24;
  bi.biCompression = BI_RGB;
  size_t stride = ((size_t)w * 3 + 3) & ~size_t(3);
  std::vector<char> pixels(stride * (size_t)h);
  GetDIBits(dc, bmp, 0, (UINT)h, pixels.data(), reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS);
  DeleteObject(bmp);
  DeleteDC(dc);
  ReleaseDC(window, src);
  BITMAPFILEHEADER fh = {};
  fh.bfType = 0x4D42;
  fh.bfOffBits = sizeof fh + sizeof bi;
  fh.bfSize = fh.bfOffBits + (DWORD)pixels.size();
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(&fh), sizeof fh);
  f.write(reinterpret_cast<const char*>(&bi), sizeof bi);
  f.write(pixels.data(), (std::streamsize)pixels.size());
  return f.good();
}
}  // namespace

bool SaveWindowShot(HWND window, const std::string& name) {
  char dir[MAX_PATH] = {};
  DWORD n = GetEnvironmentVariableA("TARVEX_SHOT_DIR", dir, sizeof dir);
  if (n == 0 || n >= sizeof dir) return false;
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
  PumpFor(500);
  std::string bmp = std::string(dir) + "/" + name + ".bmp";
  if (!WriteBmp(window, WindowsViewOf(bmp))) return false;
  UnixProcess p;
  if (!p.Start("convert '" + bmp + "' '" + std::string(dir) + "/" + name + ".png' && rm -f '" + bmp + "'", "C:\\", 30))
    return false;
  return p.WaitExit(30000) && p.ExitCode() == 0;
}
}  // namespace tarvex::test
