// The message box: modal, captioned "Torvelle", one «OK». Several messages
// come one after another; the promise settles when the last one is closed.

const box = document.getElementById('messageBox');
const text = document.getElementById('messageText');
const ok = document.getElementById('messageOK');

let closeCurrent = null;

// Writes `text` into the element with each multiplication sign «×» in a span
// of its own (class "times"), drawn in another font than the letter x; the
// element's text stays exactly `text`, for tests and screen readers alike.
export function setTextWithSigns(element, text) {
  element.replaceChildren();
  text.split('\u00D7').forEach((part, k) => {
    if (k > 0) {
      const sign = document.createElement('span');
      sign.className = 'times';
      sign.textContent = '\u00D7';
      element.append(sign);
    }
    if (part) element.append(part);
  });
}

ok.addEventListener('click', () => closeCurrent?.());
// Escape closes the box as «OK» does, and the handler goes on.
box.addEventListener('cancel', (event) => {
  event.preventDefault();
  closeCurrent?.();
});

function showOne(message) {
  return new Promise((resolve) => {
    setTextWithSigns(text, message);
    closeCurrent = () => {
      closeCurrent = null;
      box.close();
      resolve();
    };
    box.showModal();
    ok.focus();
  });
}

export async function showMessages(messages) {
  for (const message of messages) await showOne(message);
}

export function showMessage(message) {
  return showMessages([message]);
}
