import { useEffect, useState } from 'react';
import { listOf } from '../core/api/envelope';
import { appConfig } from '../core/config';
import { ToastCenter } from '../core/toast/ToastCenter';
import { Badge } from '../core/widgets/Badge';
import { formatDate } from '../core/widgets/formatDate';
import type { PageProps } from '../core/workspace/pageTypes';
import { CommissionsApi, type CommissionConfig } from './CommissionsApi';
import { inviteLinks, referralOffer, type ReferralOffer } from './referralOffer';
import { ReferralsApi, type ReferredSignup } from './ReferralsApi';
import './referrals.css';

interface Network {
  code: string;
  signups: ReferredSignup[];
  offer: ReferralOffer;
}

async function loadNetwork(): Promise<Network> {
  const [codeBody, listBody, configBody] = await Promise.all([
    ReferralsApi.getCode(),
    ReferralsApi.getList(),
    CommissionsApi.getPublicConfigs(),
  ]);
  const code = (codeBody as { code?: unknown } | null)?.code;
  return {
    code: typeof code === 'string' ? code : '',
    signups: listOf<ReferredSignup>(listBody),
    offer: referralOffer(listOf<CommissionConfig>(configBody)),
  };
}

async function copyText(text: string): Promise<void> {
  if (!navigator.clipboard?.writeText) throw new Error('No clipboard');
  await navigator.clipboard.writeText(text);
}

function InviteCard(props: { tone: 'brand' | 'success'; title: string; offer: string; link: string; label: string; canCopy: boolean }) {
  const copy = async () => {
    try {
      await copyText(props.link);
      ToastCenter.success(`${props.label} link copied.`);
    } catch {
      ToastCenter.error(`Failed to copy the ${props.label.toLowerCase()} link.`);
    }
  };
  return (
    <div className={`panel referral-card referral-card-${props.tone}`}>
      <div className="panel-title">{props.title}</div>
      <div className="referral-offer">{props.offer}</div>
      <div className="referral-link-row">
        <code className="referral-link" title={props.link}>
          {props.link}
        </code>
        <button type="button" className="btn btn-sm" disabled={!props.canCopy} onClick={() => void copy()}>
          Copy
        </button>
      </div>
    </div>
  );
}

/** The user's referral network: the two invite links, their code and who signed up with it. */
export function ReferralsScreen(_props: PageProps) {
  const [network, setNetwork] = useState<Network>({ code: '', signups: [], offer: referralOffer([]) });
  const [loading, setLoading] = useState(true);

  useEffect(() => {
    let live = true;
    loadNetwork()
      .then((loaded) => live && setNetwork(loaded))
      .catch(() => live && ToastCenter.error('Failed to load referral network.'))
      .finally(() => live && setLoading(false));
    return () => {
      live = false;
    };
  }, []);

  if (loading) return <div className="page referrals-page muted">Loading referral network…</div>;

  const links = inviteLinks(appConfig.siteUrl, network.code);
  const canCopy = network.code !== '';
  return (
    <div className="page referrals-page">
      <div className="page-header">
        <h1 className="page-title">My Referral Network</h1>
      </div>
      <div className="referral-cards">
        <InviteCard
          tone="brand"
          title="Invite Businesses"
          offer={`Earn up to ${network.offer.percentage}% commission`}
          link={links.business}
          label="Business invite"
          canCopy={canCopy}
        />
        <InviteCard
          tone="success"
          title="Invite Aggregators"
          offer={`Earn ₦${network.offer.bonus.toLocaleString()} bonus`}
          link={links.aggregator}
          label="Aggregator invite"
          canCopy={canCopy}
        />
      </div>
      <p className="referral-code-line">
        Your referral code: <strong>{network.code}</strong> — track payouts on the Wallet page.
      </p>
      <div className="panel">
        {network.signups.length === 0 ? (
          <p className="muted">No one has signed up with your referral link yet.</p>
        ) : (
          <table className="data-table">
            <thead>
              <tr>
                <th>Partner / Business</th>
                <th>Category</th>
                <th>Join Date</th>
                <th>Status</th>
              </tr>
            </thead>
            <tbody>
              {network.signups.map((s) => (
                <tr key={s._id}>
                  <td>
                    <strong>{s.name}</strong>
                    <div className="muted">{s.email}</div>
                  </td>
                  <td>
                    <Badge tone={s.role === 'BUSINESS_OWNER' ? 'success' : 'info'}>{s.role}</Badge>
                  </td>
                  <td>{formatDate(s.createdAt)}</td>
                  <td>
                    <Badge tone="success">{s.status}</Badge>
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
        )}
      </div>
    </div>
  );
}
