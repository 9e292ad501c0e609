// Binding and dispatch of the video driver's operations.
#include "video/drv_ega.h"

#include "machine/codeptr.h"
#include "machine/pending.h"

void video_register_codeptrs() {
  auto key = [](DrvSlot s) { return codeptr_key(drv_bindings[s].seg, drv_bindings[s].off); };
  codeptr_register(key(DRV_BLIT), ega_blit);
  codeptr_register(key(DRV_BLIT_SHIFTED), ega_blit_shifted);
  codeptr_register(key(DRV_BLIT_MASKED), ega_blit_masked);
  codeptr_register(key(DRV_DRAW_TEXT), ega_draw_text);
  codeptr_register(key(DRV_DRAW_CURSOR), ega_draw_cursor);
  codeptr_register(key(DRV_COPY_PAGE), ega_copy_page);
  codeptr_register(key(DRV_RECOLOUR_RECT), ega_recolour_rect);
  codeptr_register(key(DRV_PAL_BLACK), pal_black);
  codeptr_register(key(DRV_PAL_NORMAL), pal_normal);
  codeptr_register(key(DRV_ANIM_STEP), ega_anim_step);
  codeptr_register(key(DRV_BLINDS), ega_blinds);
  codeptr_register(key(DRV_SLIDE_SPRITE), ega_slide_sprite);
  codeptr_register(key(DRV_LINE), ega_line);
  codeptr_register(key(DRV_HSPAN), ega_hspan);
  codeptr_register(key(DRV_FILL_ROWS), ega_fill_rows);
}

void ega_install_vectors() {
  for (int i = 0; i < DRV_SLOTS; ++i) ds_drv_vectors.set(i, ds_drv_vector_block.get(i));
}

namespace {
// Calls the operation bound to slot s as a function of type F.
template <typename F, typename... A>
auto dispatch(DrvSlot s, A... args) {
  using R = decltype(std::declval<F*>()(args...));
  F* f = codeptr_lookup_as<F>(ds_drv_vectors.get(s));
  if constexpr (std::is_void_v<R>) {
    if (f) f(args...);
  } else {
    return f ? f(args...) : R{};
  }
}
}  // namespace

int16_t drv_blit(farptr src, farptr dst, farptr rect, uint8_t flags) {
  return dispatch<decltype(ega_blit)>(DRV_BLIT, src, dst, rect, flags);
}
void drv_blit_shifted(farptr src, farptr dst, farptr rect) {
  dispatch<decltype(ega_blit_shifted)>(DRV_BLIT_SHIFTED, src, dst, rect);
}
void drv_blit_masked(farptr src, farptr dst, farptr rect, int16_t mode) {
  dispatch<decltype(ega_blit_masked)>(DRV_BLIT_MASKED, src, dst, rect, mode);
}
void drv_draw_text(farptr dst, int16_t x, int16_t y, farptr text) {
  dispatch<decltype(ega_draw_text)>(DRV_DRAW_TEXT, dst, x, y, text);
}
void drv_draw_cursor(farptr image, farptr mask, farptr save, farptr screen, int16_t column, int16_t row,
                     int16_t width_bytes, int16_t rows) {
  dispatch<decltype(ega_draw_cursor)>(DRV_DRAW_CURSOR, image, mask, save, screen, column, row, width_bytes, rows);
}
int16_t drv_copy_page(farptr src, farptr dst) { return dispatch<decltype(ega_copy_page)>(DRV_COPY_PAGE, src, dst); }
void drv_recolour_rect(farptr bitmap, uint8_t old_colour, uint8_t new_colour, int16_t x0, int16_t y0, int16_t x1,
                       int16_t y1) {
  dispatch<decltype(ega_recolour_rect)>(DRV_RECOLOUR_RECT, bitmap, old_colour, new_colour, x0, y0, x1, y1);
}
void drv_pal_black() { dispatch<decltype(pal_black)>(DRV_PAL_BLACK); }
void drv_pal_normal() { dispatch<decltype(pal_normal)>(DRV_PAL_NORMAL); }
int16_t drv_anim_step(uint16_t record) { return dispatch<decltype(ega_anim_step)>(DRV_ANIM_STEP, record); }
void drv_blinds(farptr dst, farptr src) { dispatch<decltype(ega_blinds)>(DRV_BLINDS, dst, src); }
void drv_slide_sprite(int16_t top, int16_t bottom, int16_t x, int16_t start_row, int16_t end_row, farptr sprite) {
  dispatch<decltype(ega_slide_sprite)>(DRV_SLIDE_SPRITE, top, bottom, x, start_row, end_row, sprite);
}
void drv_line(int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint8_t colour) {
  dispatch<decltype(ega_line)>(DRV_LINE, x0, y0, x1, y1, colour);
}
void drv_hspan(int16_t x0, int16_t x1, int16_t y, uint8_t colour) {
  dispatch<decltype(ega_hspan)>(DRV_HSPAN, x0, x1, y, colour);
}
void drv_fill_rows(int16_t first_row, uint8_t colour) { dispatch<decltype(ega_fill_rows)>(DRV_FILL_ROWS, first_row, colour); }
