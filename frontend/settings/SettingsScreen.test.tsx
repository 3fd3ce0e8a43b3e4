import { http, HttpResponse } from 'msw';
import { render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useSessionStore } from '../core/session/SessionStore';
import { useToastStore } from '../core/toast/ToastCenter';
import { useWorkspaceStore } from '../core/workspace/WorkspaceStore';
import { ReceiptDialog } from '../selling/ReceiptDialog';
import { api, server } from '../test/server';
import { CASHIER, OWNER, signIn } from '../test/session';
import { SettingsScreen } from './SettingsScreen';

const DEFAULTS = ['#1950A0', '#1E40AF', '#3B82F6'];
const STORED_LOGO = 'http://127.0.0.1:8720/uploads/old.png';

const profile = (over: Record<string, unknown> = {}) => ({
  name: 'Demo Shop',
  logo: STORED_LOGO,
  ownerSignature: '',
  website: 'https://shop.test',
  contactEmail: 'desk@shop.test',
  contactPhone: '0809',
  brandColors: ['#112233', '#445566', '#778899'],
  ...over,
});

const toasts = (type: 'success' | 'error') =>
  useToastStore
    .getState()
    .toasts.filter((t) => t.type === type)
    .map((t) => t.message);

/** The service as the branding tab meets it; every request it got, in order. */
function mockService(options: { profile?: unknown; uploads?: Array<number | string> } = {}) {
  const log: Array<{ method: string; path: string; body?: unknown }> = [];
  const uploads = [...(options.uploads ?? ['http://127.0.0.1:8720/uploads/new-1.png', 'http://127.0.0.1:8720/uploads/new-2.png'])];
  server.use(
    http.get(api('/business/profile'), () => HttpResponse.json(options.profile ?? profile())),
    // The test environment's multipart carries neither file names nor bytes: which image went
    // where shows in the addresses the update sends.
    http.post(api('/upload/image'), async ({ request }) => {
      log.push({ method: 'POST', path: '/upload/image', body: request.headers.get('Content-Type')?.split(';')[0] });
      const next = uploads.shift();
      if (typeof next === 'number') return HttpResponse.json({ message: 'Only PNG, JPEG, GIF or WebP images can be uploaded.' }, { status: next });
      return HttpResponse.json({ data: { fileUrl: next } }, { status: 201 });
    }),
    http.patch(api('/business/update-profile'), async ({ request }) => {
      const body = (await request.json()) as Record<string, unknown>;
      log.push({ method: 'PATCH', path: '/business/update-profile', body });
      return HttpResponse.json({ message: 'Business profile updated.', data: { ...profile(), ...body } });
    }),
  );
  return log;
}

const png = (name: string) => new File([new Uint8Array([0x89, 0x50, 0x4e, 0x47])], name, { type: 'image/png' });

async function openBranding() {
  render(<SettingsScreen tabId="settings" />);
  await screen.findByRole('button', { name: 'Save Changes' });
}

describe('settings tabs', () => {
  it.each([
    ['the owner', OWNER, ['Document Branding', 'Payment Methods', 'Appearance', 'Staff & Permissions']],
    ['a member of staff', CASHIER, ['Document Branding', 'Payment Methods', 'Appearance']],
  ])('%s sees the tabs that apply', async (_who, user, labels) => {
    signIn(user);
    mockService();
    render(<SettingsScreen tabId="settings" />);
    const nav = screen.getByRole('navigation', { name: 'Settings' });
    expect([...nav.querySelectorAll('button')].map((b) => b.textContent)).toEqual(labels);
    await screen.findByRole('button', { name: 'Save Changes' });
  });

  it('follows the tab it is opened on, and keeps the staff content from staff', () => {
    signIn(CASHIER);
    const { rerender } = render(<SettingsScreen tabId="settings" params={{ tab: 'appearance' }} />);
    expect(screen.getByRole('switch')).toBeInTheDocument();
    rerender(<SettingsScreen tabId="settings" params={{ tab: 'staff' }} />);
    expect(screen.getByText('Access Restricted')).toBeInTheDocument();
    expect(screen.queryByRole('heading', { name: 'Staff & Permissions' })).not.toBeInTheDocument();
  });

  it('Dark Mode flips the workspace theme', async () => {
    signIn(CASHIER);
    render(<SettingsScreen tabId="settings" params={{ tab: 'appearance' }} />);
    const dark = screen.getByRole('switch');
    expect(dark).not.toBeChecked();
    await userEvent.click(dark);
    expect(useWorkspaceStore.getState().theme).toBe(true);
    expect(dark).toBeChecked();
    await userEvent.click(dark);
    expect(useWorkspaceStore.getState().theme).toBe(false);
  });
});

describe('document branding', () => {
  it.each([
    ['two colours', ['#112233', '#445566']],
    ['four colours', ['#112233', '#445566', '#778899', '#000000']],
    ['a colour that is no #RRGGBB', ['#112233', 'red', '#778899']],
  ])('a profile with %s opens with the defaults and saves them', async (_case, brandColors) => {
    signIn(OWNER);
    const log = mockService({ profile: profile({ brandColors }) });
    await openBranding();
    expect(screen.getAllByLabelText(/^Brand color/).map((i) => (i as HTMLInputElement).value.toUpperCase())).toEqual(DEFAULTS);
    await userEvent.click(screen.getByRole('button', { name: 'Save Changes' }));
    await waitFor(() => expect(log).toHaveLength(1));
    expect((log[0].body as { brandColors: string[] }).brandColors.map((c) => c.toUpperCase())).toEqual(DEFAULTS);
  });

  it('saves by uploading the logo, then the signature, then one update of the six fields', async () => {
    signIn(OWNER);
    const log = mockService();
    await openBranding();
    await userEvent.upload(screen.getByLabelText('Owner Signature'), png('sig.png'));
    await userEvent.upload(screen.getByLabelText('Logo'), png('logo.png'));
    await userEvent.clear(screen.getByLabelText('Website'));
    await userEvent.type(screen.getByLabelText('Website'), 'https://new.test');
    await userEvent.click(screen.getByRole('button', { name: 'Save Changes' }));
    await waitFor(() => expect(toasts('success')).toEqual(['Branding updated.']));
    expect(log).toEqual([
      { method: 'POST', path: '/upload/image', body: 'multipart/form-data' },
      { method: 'POST', path: '/upload/image', body: 'multipart/form-data' },
      {
        method: 'PATCH',
        path: '/business/update-profile',
        body: {
          logo: 'http://127.0.0.1:8720/uploads/new-1.png',
          ownerSignature: 'http://127.0.0.1:8720/uploads/new-2.png',
          website: 'https://new.test',
          contactEmail: 'desk@shop.test',
          contactPhone: '0809',
          brandColors: ['#112233', '#445566', '#778899'],
        },
      },
    ]);
    // The session's copy follows at once, so the next receipt prints the new logo.
    expect(useSessionStore.getState().businessProfile).toMatchObject({ logo: 'http://127.0.0.1:8720/uploads/new-1.png', website: 'https://new.test' });
    expect(screen.getByAltText('Logo preview')).toHaveAttribute('src', 'http://127.0.0.1:8720/uploads/new-1.png');
  });

  it('a signature chosen alone is uploaded into the signature', async () => {
    signIn(OWNER);
    const log = mockService();
    await openBranding();
    await userEvent.upload(screen.getByLabelText('Owner Signature'), png('sig.png'));
    await userEvent.click(screen.getByRole('button', { name: 'Save Changes' }));
    await waitFor(() => expect(log.map((r) => r.method)).toEqual(['POST', 'PATCH']));
    expect(log[1].body).toMatchObject({ logo: STORED_LOGO, ownerSignature: 'http://127.0.0.1:8720/uploads/new-1.png' });
  });

  it('saving with no file chosen sends no upload', async () => {
    signIn(OWNER);
    const log = mockService();
    await openBranding();
    await userEvent.click(screen.getByRole('button', { name: 'Save Changes' }));
    await waitFor(() => expect(log.map((r) => r.method)).toEqual(['PATCH']));
  });

  it('a refused upload changes nothing and keeps the chosen file for the next try', async () => {
    signIn(OWNER);
    const log = mockService({ uploads: [415, 'http://127.0.0.1:8720/uploads/new-1.png'] });
    await openBranding();
    await userEvent.upload(screen.getByLabelText('Logo'), png('fake.png'));
    await userEvent.click(screen.getByRole('button', { name: 'Save Changes' }));
    await waitFor(() => expect(toasts('error')).toContain('Only PNG, JPEG, GIF or WebP images can be uploaded.'));
    expect(log.map((r) => r.method)).toEqual(['POST']);
    expect(useSessionStore.getState().businessProfile).toBeNull();
    expect(screen.getByRole('button', { name: 'Save Changes' })).toBeEnabled();

    await userEvent.click(screen.getByRole('button', { name: 'Save Changes' }));
    await waitFor(() => expect(log.map((r) => r.method)).toEqual(['POST', 'POST', 'PATCH']));
    expect(log[2].body).toMatchObject({ logo: 'http://127.0.0.1:8720/uploads/new-1.png' });
  });

  it('"Remove" clears the stored logo at once, reaches the receipt, and keeps a chosen file', async () => {
    signIn(OWNER);
    useSessionStore.getState().setBusinessProfile(profile());
    const log = mockService();
    await openBranding();
    await userEvent.upload(screen.getByLabelText('Logo'), png('next.png'));
    await userEvent.click(screen.getByRole('button', { name: 'Remove Logo' }));
    await waitFor(() => expect(toasts('success')).toEqual(['Removed.']));
    expect(log).toEqual([{ method: 'PATCH', path: '/business/update-profile', body: { logo: '' } }]);
    expect(screen.queryByRole('button', { name: 'Remove Logo' })).not.toBeInTheDocument();

    render(<ReceiptDialog sale={{ _id: 's1', items: [] }} onClose={() => undefined} />);
    expect(screen.getByText('Upload your logo in Settings to use your custom receipt branding.')).toBeInTheDocument();

    await userEvent.click(screen.getByRole('button', { name: 'Save Changes' }));
    await waitFor(() => expect(log.map((r) => r.method)).toEqual(['PATCH', 'POST', 'PATCH']));
    expect(log[2].body).toMatchObject({ logo: 'http://127.0.0.1:8720/uploads/new-1.png' });
  });

  it('a refused save shows the service message and leaves the form as entered', async () => {
    signIn(CASHIER);
    mockService();
    server.use(
      http.patch(api('/business/update-profile'), () =>
        HttpResponse.json({ message: 'Only the business owner can do this.' }, { status: 403 }),
      ),
    );
    await openBranding();
    await userEvent.type(screen.getByLabelText('Contact Phone'), '1');
    await userEvent.click(screen.getByRole('button', { name: 'Save Changes' }));
    await waitFor(() => expect(toasts('error')).toContain('Only the business owner can do this.'));
    expect(screen.getByLabelText('Contact Phone')).toHaveValue('08091');
  });

  it('a profile that cannot be read leaves an empty form with the default colours', async () => {
    signIn(OWNER);
    server.use(http.get(api('/business/profile'), () => HttpResponse.json({ message: 'down' }, { status: 500 })));
    await openBranding();
    expect(toasts('error')).toContain('Failed to load business profile.');
    expect(screen.getByLabelText('Website')).toHaveValue('');
    expect(screen.getAllByLabelText(/^Brand color/).map((i) => (i as HTMLInputElement).value.toUpperCase())).toEqual(DEFAULTS);
  });
});
