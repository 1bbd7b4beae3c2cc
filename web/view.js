// What the views shown in place of the drill (the bilan, the class's bilan)
// build with: elements, buttons, percentages, the browser's UTC offset and
// their own style sheet, fetched when the view first opens.

export function element(tag, properties = {}, children = []) {
  const node = document.createElement(tag);
  Object.assign(node, properties);
  node.append(...children);
  return node;
}

export function button(id, text, action) {
  const node = element('button', { type: 'button', id, textContent: text });
  node.addEventListener('click', action);
  return node;
}

export function share(part, whole) {
  return whole > 0 ? Math.round((100 * part) / whole) : 0;
}

// The browser's offset from UTC now, in seconds east.
export const utcOffset = () => -new Date().getTimezoneOffset() * 60;

// Resolves once the style sheet `name` applies (or could not be had).
export function sheetLoaded(name) {
  // The single file holds the sheet already, switched off until now.
  const inlined = document.querySelector(`style[data-sheet="${name}"]`);
  if (inlined) {
    inlined.media = 'all';
    return Promise.resolve();
  }
  const link = element('link', { rel: 'stylesheet', href: name });
  const loaded = new Promise((resolve) => {
    link.addEventListener('load', resolve);
    link.addEventListener('error', resolve);
  });
  document.head.append(link);
  return loaded;
}
