// Brings a few elements into view together, by scrolling the page the least
// it can: on a laptop's short page area the hint under row 3 would otherwise
// sit below the window's edge. When they cannot all show at once, the first
// one does. The page's own places do not change; only the scroll does.

// Room kept between the elements and the edge of the page area.
const MARGIN = 8;

export function bringIntoView(elements) {
  const boxes = elements
    .filter((element) => element && element.getClientRects().length > 0)
    .map((element) => element.getBoundingClientRect());
  if (boxes.length === 0) return;
  const height = document.documentElement.clientHeight;
  const top = Math.min(...boxes.map((box) => box.top));
  const bottom = Math.max(...boxes.map((box) => box.bottom));
  let by = 0;
  if (bottom + MARGIN > height) by = bottom + MARGIN - height;
  // Never past the first element's top, nor the group's.
  by = Math.min(by, boxes[0].top - MARGIN);
  if (top - by < 0 && bottom - top + 2 * MARGIN <= height) by = top - MARGIN;
  if (by !== 0) window.scrollBy({ top: by, behavior: 'instant' });
}
