export interface ShellMarkup {
  signIn: string;
  loading: string;
}

export type ShellKind = 'sign-in' | 'loading';

/** The templates index.html carries the two first screens in (inert until one is drawn). */
export const SHELL_TEMPLATE_IDS: Readonly<Record<ShellKind, string>> = {
  'sign-in': 'kudiro-shell-sign-in',
  loading: 'kudiro-shell-loading',
};

/**
 * Runs inline in index.html, right after the root element and the two templates,
 * before the first paint: draws the screen the application will open on. A machine
 * with a stored session (the hint below) opens on "Loading…", so a signed-in user
 * never glimpses the sign-in form; any other opens on the sign-in form.
 *
 * Until the application takes over, the form's fields take typing (the application
 * carries the text over) but its buttons are inert, so no press can be half-handled
 * and the page is never submitted away. Self-contained on purpose: its source text is
 * what index.html runs.
 */
export function installShell(doc: Document, templateIds: Readonly<Record<ShellKind, string>>, hintKey: string): void {
  const root = doc.getElementById('root');
  const templates = { 'sign-in': doc.getElementById(templateIds['sign-in']), loading: doc.getElementById(templateIds.loading) };
  let signedIn = false;
  try {
    signedIn = doc.defaultView?.localStorage.getItem(hintKey) != null;
  } catch {
    // No storage: nobody can be signed in from it either.
  }
  const kind = signedIn ? 'loading' : 'sign-in';
  const template = templates[kind];
  if (root && template instanceof HTMLTemplateElement) {
    root.replaceChildren(template.content.cloneNode(true));
    root.setAttribute('data-shell', kind);
    root.querySelectorAll('button').forEach((button) => button.setAttribute('disabled', ''));
    root.querySelector('form')?.addEventListener('submit', (event) => event.preventDefault());
  }
  templates['sign-in']?.remove();
  templates.loading?.remove();
}
