import type { ShellKind } from './installShell';

/** What the person did on the drawn-but-not-yet-live first screen. */
export interface ShellState {
  kind: ShellKind | null;
  /** Field values by position among the screen's inputs. */
  values: string[];
  /** The focused field (position among the inputs) and its text selection. */
  focus: { position: number; selectionStart: number | null; selectionEnd: number | null } | null;
}

const fieldsOf = (root: Element) => Array.from(root.querySelectorAll('input'));

/** Reads the first screen's state just before the application replaces it. */
export function readShell(root: HTMLElement): ShellState {
  const kind = root.getAttribute('data-shell');
  root.removeAttribute('data-shell');
  const fields = fieldsOf(root);
  const active = root.ownerDocument.activeElement;
  const position = active instanceof HTMLInputElement ? fields.indexOf(active) : -1;
  return {
    kind: kind === 'sign-in' || kind === 'loading' ? kind : null,
    values: fields.map((field) => field.value),
    focus:
      position < 0
        ? null
        : { position, selectionStart: selectionOf(fields[position], 'start'), selectionEnd: selectionOf(fields[position], 'end') },
  };
}

function selectionOf(input: HTMLInputElement, end: 'start' | 'end'): number | null {
  try {
    return end === 'start' ? input.selectionStart : input.selectionEnd;
  } catch {
    return null; // e-mail fields have no selection API
  }
}

// Sets a field as typing would, so the screen's own change handlers see the text.
const setNativeValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!;

/**
 * Hands what was typed on the first screen to the same screen, now drawn by the
 * application in its place: the texts, then the focus and the caret.
 */
export function replayShell(root: HTMLElement, shell: ShellState): void {
  const fields = fieldsOf(root);
  shell.values.forEach((value, i) => {
    const field = fields[i];
    if (!field || value === '' || field.value === value) return;
    setNativeValue.call(field, value);
    field.dispatchEvent(new Event('input', { bubbles: true }));
  });
  const target = shell.focus ? fields[shell.focus.position] : undefined;
  if (!shell.focus || !target) return;
  target.focus();
  const { selectionStart, selectionEnd } = shell.focus;
  if (selectionStart === null || selectionEnd === null) return;
  try {
    target.setSelectionRange(selectionStart, selectionEnd);
  } catch {
    // Field types without a selection keep the caret where the browser puts it.
  }
}
