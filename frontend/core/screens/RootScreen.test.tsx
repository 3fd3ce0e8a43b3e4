import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { act, render, screen, waitFor } from '@testing-library/react';
import userEventLib from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { api, server } from '../../test/server';
import { installFakeBridge } from '../../test/fakeBridge';
import { useSessionStore } from '../session/SessionStore';
import { useWorkspaceStore } from '../workspace/WorkspaceStore';
import { RootScreen, resetRootScreenForTests } from './RootScreen';
import { addSessionOpenTask } from './sessionTasks';

const userEvent = userEventLib.setup({ delay: null });
vi.setConfig({ testTimeout: 20_000 });

const OWNER = { _id: 'u1', email: 'owner@demo.kudiro.test', ownerName: 'Ada', role: 'BUSINESS_OWNER', businessId: 'b1' };
const CLERK = { _id: 'u2', email: 'clerk@demo.kudiro.test', role: 'SHOP_ATTENDANT', businessId: 'b1', customPermissions: {} };

/** Counts the requests a session opening makes. */
function serveSessionOpening() {
  const hits: Record<string, number> = {};
  const count = (path: string, body: object) =>
    http.get(api(path), () => {
      hits[path] = (hits[path] ?? 0) + 1;
      return HttpResponse.json(body);
    });
  // Pages of other features that the workspace mounts fetch their own data: answer them blandly.
  server.use(http.all(api('*'), () => HttpResponse.json({ data: [] })));
  server.use(
    count('/business/profile', { data: { businessName: 'Demo Shop' } }),
    count('/sales', { data: [] }),
    count('/expenses', { data: [] }),
    count('/alerts', []),
    count('/users', { data: [] }),
  );
  return hits;
}

/** Records whether a text was ever on screen, even for one frame. */
function watchFor(text: string) {
  const seen = { ever: false };
  const check = () => {
    if (document.body.textContent?.includes(text)) seen.ever = true;
  };
  const observer = new MutationObserver(check);
  observer.observe(document.body, { childList: true, subtree: true, characterData: true });
  return { seen, stop: () => observer.disconnect() };
}

// The signed-in frame loads apart from the root; have it ready so timings below are the screen's own.
beforeAll(async () => {
  await import('./AppLayout');
}, 60_000);

afterEach(() => resetRootScreenForTests());

describe('RootScreen', () => {
  it('a stored session shows "Loading…", then the workspace, never the sign-in screen in between', async () => {
    installFakeBridge({ access_token: 'a1', refresh_token: 'r1', user_json: JSON.stringify(OWNER) });
    const hits = serveSessionOpening();
    const signIn = watchFor('Sign in to your POS business');
    render(<RootScreen />);
    expect(screen.getByText('Loading…')).toBeInTheDocument();
    expect(await screen.findByRole('button', { name: 'Logout' }, { timeout: 10_000 })).toBeInTheDocument();
    signIn.stop();
    expect(signIn.seen.ever).toBe(false);
    await waitFor(() => expect(useSessionStore.getState().businessProfile).toEqual({ data: { businessName: 'Demo Shop' } }));
    await waitFor(() => expect(hits).toEqual({ '/business/profile': 1, '/sales': 1, '/expenses': 1, '/alerts': 1, '/users': 1 }));
  });

  it('a sign-in starts every session-open task once, including ones features added', async () => {
    installFakeBridge();
    const hits = serveSessionOpening();
    const featureTask = vi.fn();
    addSessionOpenTask('test feature replay', featureTask);
    server.use(
      http.post(api('/auth/login'), () => HttpResponse.json({ data: { accessToken: 'a', refreshToken: 'r', user: OWNER } })),
    );
    render(<RootScreen />);
    await userEvent.click(await screen.findByLabelText('Email'));
    await userEvent.paste('owner@demo.kudiro.test');
    await userEvent.click(screen.getByLabelText('Password'));
    await userEvent.paste('demo-owner-1');
    await userEvent.click(screen.getByRole('button', { name: 'Sign In' }));
    expect(await screen.findByRole('button', { name: 'Logout' }, { timeout: 10_000 })).toBeInTheDocument();
    await waitFor(() => expect(hits['/users']).toBe(1));
    expect(hits['/business/profile']).toBe(1);
    expect(featureTask).toHaveBeenCalledTimes(1);
  });

  it('signing out returns to a clean sign-in and keeps the tabs; a staff member then meets the gate', async () => {
    installFakeBridge({ access_token: 'a1', refresh_token: 'r1', user_json: JSON.stringify(OWNER) });
    serveSessionOpening();
    useWorkspaceStore.getState().openTab('audit_logs');
    render(<RootScreen />);
    await userEvent.click(await screen.findByRole('button', { name: 'Logout' }, { timeout: 10_000 }));
    expect(await screen.findByText('Sign in to your POS business')).toBeInTheDocument();
    expect(useWorkspaceStore.getState().openTabs.map((t) => t.id)).toEqual(['dashboard', 'audit_logs']);

    act(() =>
      useSessionStore.setState({ user: CLERK, accessToken: 'a2', refreshToken: 'r2', isAuthenticated: true }),
    );
    expect(await screen.findByRole('tab', { name: /Audit Logs/ })).toHaveAttribute('aria-selected', 'true');
    expect(screen.getByText('Access Restricted')).toBeVisible();
  });

  it('follows the dark-mode flag on the root element', async () => {
    installFakeBridge();
    render(<RootScreen />);
    await screen.findByText('Sign in to your POS business');
    expect(document.documentElement).toHaveAttribute('data-theme', 'light');
    act(() => useWorkspaceStore.getState().toggleTheme());
    expect(document.documentElement).toHaveAttribute('data-theme', 'dark');
  });
});
