import { http, HttpResponse } from 'msw';
import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { vi } from 'vitest';
import { appConfig } from '../core/config';
import { api, server, signIn, toastTexts } from '../selling/testSupport';
import { referralOffer, inviteLinks } from './referralOffer';
import { ReferralsScreen } from './ReferralsScreen';

const signups = [
  { _id: 's1', name: 'Nkechi Obi', email: 'nkechi@x.ng', role: 'BUSINESS_OWNER', createdAt: '2026-11-02T10:00:00Z', status: 'active' },
  { _id: 's2', name: 'Emeka Nwosu', email: 'emeka@x.ng', role: 'AGGREGATOR', createdAt: '2026-11-03T10:00:00Z', status: 'active' },
];

function mockNetwork({ code = 'KDABC234', failList = false } = {}) {
  server.use(
    http.get(api('/referrals/code'), () => HttpResponse.json({ code })),
    http.get(api('/referrals/list'), () => (failList ? HttpResponse.json({ message: 'down' }, { status: 500 }) : HttpResponse.json(signups))),
    http.get(api('/commissions/public/configs'), () =>
      HttpResponse.json([
        { referralType: 'AGG_INVITE_BO', isActive: false, percentage: 10 },
        { referralType: 'AGG_INVITE_BO', isActive: true, percentage: 30 },
      ]),
    ),
  );
}

function stubClipboard(writeText: (text: string) => Promise<void>) {
  Object.defineProperty(navigator, 'clipboard', { configurable: true, value: { writeText } });
}

describe('referral offer', () => {
  it.each([
    ['nothing configured', [], { percentage: 25, bonus: 2000 }],
    ['an inactive one first is skipped', [{ referralType: 'AGG_INVITE_BO', isActive: false, percentage: 10 }, { referralType: 'AGG_INVITE_BO', isActive: true, percentage: 30 }], { percentage: 30, bonus: 2000 }],
    ['only inactive ones', [{ referralType: 'AGGREGATOR_INVITE_BONUS', isActive: false, fixedAmount: 9000 }], { percentage: 25, bonus: 2000 }],
    ['an active zero keeps the default', [{ referralType: 'AGG_INVITE_BO', isActive: true, percentage: 0 }], { percentage: 25, bonus: 2000 }],
    ['an active bonus', [{ referralType: 'AGGREGATOR_INVITE_BONUS', isActive: true, fixedAmount: 5000 }], { percentage: 25, bonus: 5000 }],
  ])('%s', (_name, configs, expected) => {
    expect(referralOffer(configs)).toEqual(expected);
  });

  it('builds both links on a base written with or without its trailing slash', () => {
    expect(inviteLinks('https://kudiro.app/', 'KD1')).toEqual({
      business: 'https://kudiro.app/register?ref=KD1',
      aggregator: 'https://kudiro.app/aggregator/register?ref=KD1',
    });
    expect(inviteLinks('https://kudiro.app', '').business).toBe('https://kudiro.app/register?ref=');
  });
});

describe('referrals screen', () => {
  it('shows the offer, the code and the sign-ups with their category badges', async () => {
    signIn();
    mockNetwork();
    render(<ReferralsScreen tabId="referrals" />);
    expect(await screen.findByText('Earn up to 30% commission')).toBeInTheDocument();
    expect(screen.getByText('Earn ₦2,000 bonus')).toBeInTheDocument();
    expect(screen.getByText('KDABC234')).toBeInTheDocument();
    const [, nkechi, emeka] = screen.getAllByRole('row');
    expect(within(nkechi).getByText('BUSINESS_OWNER')).toHaveClass('badge-success');
    expect(within(emeka).getByText('AGGREGATOR')).toHaveClass('badge-info');
  });

  it('copies a link and says so only when the clipboard took it', async () => {
    signIn();
    mockNetwork();
    const user = userEvent.setup();
    const written: string[] = [];
    stubClipboard(async (text) => {
      written.push(text);
    });
    render(<ReferralsScreen tabId="referrals" />);
    const [businessCopy, aggregatorCopy] = await screen.findAllByRole('button', { name: 'Copy' });
    await user.click(aggregatorCopy);
    expect(written).toEqual([inviteLinks(appConfig.siteUrl, 'KDABC234').aggregator]);
    expect(toastTexts('success')).toEqual(['Aggregator invite link copied.']);

    stubClipboard(vi.fn().mockRejectedValue(new DOMException('Document is not focused.', 'NotAllowedError')));
    await user.click(businessCopy);
    await waitFor(() => expect(toastTexts('error')).toEqual(['Failed to copy the business invite link.']));
    expect(toastTexts('success')).toEqual(['Aggregator invite link copied.']);
  });

  it('keeps the defaults and offers nothing to copy when the network cannot be loaded', async () => {
    signIn();
    mockNetwork({ failList: true });
    render(<ReferralsScreen tabId="referrals" />);
    expect(await screen.findByText('Earn up to 25% commission')).toBeInTheDocument();
    expect(toastTexts('error')).toContain('Failed to load referral network.');
    expect(screen.getByText(inviteLinks(appConfig.siteUrl, '').business)).toBeInTheDocument();
    for (const copy of screen.getAllByRole('button', { name: 'Copy' })) expect(copy).toBeDisabled();
    expect(screen.getByText('No one has signed up with your referral link yet.')).toBeInTheDocument();
  });
});
