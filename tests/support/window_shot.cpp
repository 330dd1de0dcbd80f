#include "tests/support/window_shot.h"

#include <vector>

#include "tests/support/sheet_driver.h"

namespace tarvex::test {
void SaveWindowShot(HWND window, const std::string& name) {
  char dir[MAX_PATH] = {};
  if (!GetEnvironmentVariableA("TARVEX_SHOT_DIR", dir, sizeof dir) || !IsWindow(window)) return;
  SetForegroundWindow(window);
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
  PumpFor(400);
  RECT r;
  GetWindowRect(window, &r);
  int w = r.right - r.left, h = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, w, h);
  HGDIOBJ old = SelectObject(mem, bmp);
  BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
  SelectObject(mem, old);
  BITMAPINFOHEADER bi = {};
  bi.biSize = sizeof bi;
  bi.biWidth = w;
  bi.biHeight = h;
  bi.biPlanes = 1;
  bi.biBitCount = 24;
  bi.biCompression = BI_RGB;
  DWORD stride = ((DWORD)w * 3 + 3) & ~3u;
  std::vector<char> pixels(stride * (DWORD)h);
  GetDIBits(mem, bmp, 0, (UINT)h, pixels.data(), reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  BITMAPFILEHEADER fh = {};
  fh.bfType = 0x4D42;
  fh.bfOffBits = sizeof fh + sizeof bi;
  fh.bfSize = fh.bfOffBits + (DWORD)pixels.size();
  std::string path = std::string(dir) + "\\" + name + ".bmp";
  HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return;
  DWORD put = 0;
  WriteFile(f, &fh, sizeof fh, &put, nullptr);
  WriteFile(f, &bi, sizeof bi, &put, nullptr);
  WriteFile(f, pixels.data(), (DWORD)pixels.size(), &put, nullptr);
  CloseHandle(f);
}
}  // namespace tarvex::test
