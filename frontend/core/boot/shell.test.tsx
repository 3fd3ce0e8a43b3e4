import { afterEach, describe, expect, it } from 'vitest';
import { act, render, screen, waitFor } from '@testing-library/react';
import type { Root } from 'react-dom/client';
import { http, HttpResponse } from 'msw';
import { installFakeBridge } from '../../test/fakeBridge';
import { api, server } from '../../test/server';
import { RootScreen, resetRootScreenForTests } from '../screens/RootScreen';
import { SIGNED_IN_HINT_KEY } from '../session/signedInHint';
import { installShell, SHELL_TEMPLATE_IDS } from './installShell';
import { renderShellMarkup } from './shellMarkup';
import { startApp } from './startApp';

const markup = renderShellMarkup();

/** A credential store that has not answered yet: the restore is still out. */
function pendingBridge() {
  let answer: (value: null) => void = () => undefined;
  const answered = new Promise<null>((resolve) => (answer = resolve));
  window.__KUDIRO_BRIDGE__ = { invoke: () => answered };
  return { answer: () => act(async () => answer(null)) };
}

/** The page as index.html leaves it: the root and the two templates, drawn by the inline script. */
function drawPage(): HTMLElement {
  const root = document.createElement('div');
  root.id = 'root';
  document.body.appendChild(root);
  for (const [kind, html] of [['sign-in', markup.signIn], ['loading', markup.loading]] as const) {
    const template = document.createElement('template');
    template.id = SHELL_TEMPLATE_IDS[kind];
    template.innerHTML = html;
    document.body.appendChild(template);
  }
  installShell(document, SHELL_TEMPLATE_IDS, SIGNED_IN_HINT_KEY);
  return root;
}

/** Elements, their attributes by name and value, and texts: what is drawn. */
type Shape = string | { tag: string; attributes: Record<string, string>; children: Shape[] };
function shape(node: Node): Shape {
  if (!(node instanceof Element)) return node.nodeValue ?? '';
  const attributes = Object.fromEntries(node.getAttributeNames().map((name) => [name, node.getAttribute(name) ?? '']));
  return { tag: node.localName, attributes, children: Array.from(node.childNodes, shape) };
}

let app: Root | null = null;
afterEach(() => {
  act(() => app?.unmount());
  app = null;
  document.getElementById('root')?.remove();
  resetRootScreenForTests();
});

describe('the first screen drawn by index.html', () => {
  it.each([
    ['no session was ever stored', null, 'sign-in', 'Sign in to your POS business'],
    ['a session is stored', '1', 'loading', 'Loading…'],
  ])('when %s, is the %s screen', (_label, hint, kind, text) => {
    if (hint) localStorage.setItem(SIGNED_IN_HINT_KEY, hint);
    const root = drawPage();
    expect(root.getAttribute('data-shell')).toBe(kind);
    expect(root.textContent).toContain(text);
  });

  it.each([
    ['the sign-in form', 'sign-in' as const, markup.signIn],
    ['"Loading…"', 'loading' as const, markup.loading],
  ])('%s is exactly what the application draws first, so the takeover changes nothing on screen', (_label, startShell, html) => {
    pendingBridge();
    const { container } = render(<RootScreen startShell={startShell} />);
    const drawn = document.createElement('div');
    drawn.innerHTML = html;
    expect(shape(drawn)).toEqual(shape(container));
  });

  it('leaves no template behind, takes typing, never submits the page away, and has inert buttons until the application is live', () => {
    const root = drawPage();
    expect(document.querySelectorAll('template')).toHaveLength(0);
    const submit = new Event('submit', { cancelable: true, bubbles: true });
    root.querySelector('form')!.dispatchEvent(submit);
    expect(submit.defaultPrevented).toBe(true);
    expect(screen.getByLabelText('Email')).toBeEnabled();
    for (const name of ['Show password', 'Forgot password?', "Don't have an account? Register", 'Sign In']) {
      expect(screen.getByRole('button', { name })).toBeDisabled();
    }
  });
});

describe('the application taking over the first screen', () => {
  it('keeps what was typed and where the caret was, and the form becomes live', async () => {
    const restore = pendingBridge();
    const root = drawPage();
    const email = root.querySelector<HTMLInputElement>('#signin-email')!;
    const password = root.querySelector<HTMLInputElement>('#signin-password')!;
    email.value = 'owner@demo.kudiro.test';
    password.value = 'demo-own';
    password.focus();
    password.setSelectionRange(3, 5);

    app = startApp(root);
    const liveEmail = screen.getByLabelText('Email');
    const livePassword = screen.getByLabelText('Password');
    expect(liveEmail).not.toBe(email);
    expect(liveEmail).toHaveValue('owner@demo.kudiro.test');
    expect(livePassword).toHaveValue('demo-own');
    expect(livePassword).toHaveFocus();
    expect([(livePassword as HTMLInputElement).selectionStart, (livePassword as HTMLInputElement).selectionEnd]).toEqual([3, 5]);
    expect(screen.getByRole('button', { name: 'Sign In' })).toBeEnabled();
    expect(root).not.toHaveAttribute('data-shell');

    // Nothing stored: when the restore answers, the same form stays, entries and all.
    await restore.answer();
    expect(screen.getByLabelText('Email')).toBe(liveEmail);
    expect(liveEmail).toHaveValue('owner@demo.kudiro.test');
  });

  it('makes the buttons live', async () => {
    pendingBridge();
    app = startApp(drawPage());
    screen.getByRole('button', { name: 'Show password' }).click();
    expect(await screen.findByRole('button', { name: 'Hide password' })).toBeEnabled();
    screen.getByRole('button', { name: "Don't have an account? Register" }).click();
    expect(await screen.findByText('Create your business account')).toBeInTheDocument();
  });

  it('on "Loading…" restores the stored session and opens the workspace without the sign-in form', async () => {
    localStorage.setItem(SIGNED_IN_HINT_KEY, '1');
    // The workspace's pages fetch their own data: answer them blandly.
    server.use(http.all(api('*'), () => HttpResponse.json({ data: [] })));
    installFakeBridge({ access_token: 'a', user_json: JSON.stringify({ _id: 'u1', role: 'BUSINESS_OWNER' }) });
    const root = drawPage();
    app = startApp(root);
    expect(root.textContent).toBe('Loading…');
    await waitFor(() => expect(root.textContent).not.toBe('Loading…'));
    expect(root.textContent).not.toContain('Sign in to your POS business');
  });
});
