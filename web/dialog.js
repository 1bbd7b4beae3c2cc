// The message box: modal, captioned "Torvelle", one «OK». Several messages
// come one after another; the promise settles when the last one is closed.

const box = document.getElementById('messageBox');
const text = document.getElementById('messageText');
const ok = document.getElementById('messageOK');

let closeCurrent = null;

ok.addEventListener('click', () => closeCurrent?.());
// Escape closes the box as «OK» does, and the handler goes on.
box.addEventListener('cancel', (event) => {
  event.preventDefault();
  closeCurrent?.();
});

function showOne(message) {
  return new Promise((resolve) => {
    text.textContent = message;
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
