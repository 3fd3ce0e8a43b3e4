import { useCallback, useEffect, useReducer, type ReactNode } from 'react';
import { listOf } from '../core/api/envelope';
import { useSessionStore } from '../core/session/SessionStore';
import { ToastCenter } from '../core/toast/ToastCenter';
import { Badge } from '../core/widgets/Badge';
import { formatDate } from '../core/widgets/formatDate';
import { formatNaira } from '../core/widgets/formatNaira';
import type { PageProps } from '../core/workspace/pageTypes';
import { CommissionsApi, type Commission } from '../customers/CommissionsApi';
import { maskAccountNumber } from './accountNumber';
import { BankDetailsDialog } from './BankDetailsDialog';
import { WalletApi, type BankDetails, type WalletBalance, type Withdrawal } from './WalletApi';
import { beneficiaryOf, categoryOf, payoutFigures, walletStatusTone } from './walletStatus';
import { WithdrawDialog } from './WithdrawDialog';
import './wallet.css';

interface WalletState {
  loading: boolean;
  balance: WalletBalance;
  totalEarned: number;
  logs: Commission[];
  withdrawals: Withdrawal[];
  bankDetails: BankDetails | null;
  tab: 'logs' | 'withdrawals';
  dialog: 'withdraw' | 'bank' | null;
}

type WalletAction =
  | { type: 'loading' }
  | { type: 'loaded'; balance: WalletBalance; totalEarned: number; logs: Commission[]; withdrawals: Withdrawal[] }
  | { type: 'failed' }
  | { type: 'tab'; tab: WalletState['tab'] }
  | { type: 'dialog'; dialog: WalletState['dialog'] }
  | { type: 'bankSaved'; details: BankDetails };

function reduce(state: WalletState, action: WalletAction): WalletState {
  switch (action.type) {
    case 'loading':
      return { ...state, loading: true };
    case 'loaded':
      return {
        ...state,
        loading: false,
        balance: action.balance,
        totalEarned: action.totalEarned,
        logs: action.logs,
        withdrawals: action.withdrawals,
        // The service keeps the payout account; its answer outlasts what this session remembered.
        bankDetails: action.balance.bankDetails !== undefined ? action.balance.bankDetails : state.bankDetails,
      };
    case 'failed':
      return { ...state, loading: false };
    case 'tab':
      return { ...state, tab: action.tab };
    case 'dialog':
      return { ...state, dialog: action.dialog };
    case 'bankSaved':
      return { ...state, bankDetails: action.details, dialog: null };
  }
}

function Card({ edge, label, value, children }: { edge?: string; label: string; value: string; children?: ReactNode }) {
  return (
    <div className={`summary-card${edge ? ` edge-${edge}` : ''}`}>
      <div className="summary-label">{label}</div>
      <div className="summary-value">{value}</div>
      {children}
    </div>
  );
}

/** "Earnings Wallet": referral earnings, payout requests and the payout account of the signed-in user. */
export function WalletScreen(_props: PageProps) {
  const sessionBank = useSessionStore((s) => s.user?.bankDetails ?? null);
  const [state, dispatch] = useReducer(reduce, {
    loading: true,
    balance: {},
    totalEarned: 0,
    logs: [],
    withdrawals: [],
    bankDetails: sessionBank,
    tab: 'logs',
    dialog: null,
  });

  const load = useCallback(async () => {
    dispatch({ type: 'loading' });
    try {
      const [balance, summary, history, withdrawals] = await Promise.all([
        WalletApi.getBalance(),
        CommissionsApi.getSummary(),
        CommissionsApi.getHistory(),
        WalletApi.getWithdrawals(),
      ]);
      dispatch({
        type: 'loaded',
        balance: (balance ?? {}) as WalletBalance,
        totalEarned: Number((summary as { totalEarned?: number } | null)?.totalEarned) || 0,
        logs: listOf<Commission>(history),
        withdrawals: listOf<Withdrawal>(withdrawals),
      });
    } catch {
      ToastCenter.error('Failed to load wallet.');
      dispatch({ type: 'failed' });
    }
  }, []);

  useEffect(() => {
    void load();
  }, [load]);

  const saveBank = (details: BankDetails) => {
    dispatch({ type: 'bankSaved', details });
    const { user, setUser } = useSessionStore.getState();
    if (user) setUser({ ...user, bankDetails: details });
  };

  if (state.loading) return <div className="page muted">Loading wallet…</div>;

  const { balance, bankDetails } = state;
  const { totalPayouts, pendingRequests } = payoutFigures(state.withdrawals);
  const paying = balance.payingReferralCount ?? 0;
  return (
    <div className="page wallet-page">
      <div className="page-header">
        <h1 className="page-title">Earnings Wallet</h1>
        <div className="page-actions">
          <button type="button" className="btn btn-primary" disabled={balance.isEligible !== true} onClick={() => dispatch({ type: 'dialog', dialog: 'withdraw' })}>
            Withdraw Funds
          </button>
        </div>
      </div>
      {balance.isEligible !== true && (
        <p className="wallet-warning">
          You need at least one paying referral before you can withdraw. Paying referrals so far: {paying}.
        </p>
      )}
      <div className="wallet-cards">
        <Card edge="brand" label="Available Balance" value={formatNaira(balance.availableBalance)} />
        <Card edge="warning" label="On Hold" value={formatNaira(balance.onHoldBalance)}>
          <div className="muted">Releases upon referral payment</div>
        </Card>
        <Card
          edge="success"
          label="Bank Details"
          value={bankDetails ? `${bankDetails.bankName ?? ''} · ${maskAccountNumber(bankDetails.accountNumber)}` : 'Not set'}
        >
          <button type="button" className="link-button" onClick={() => dispatch({ type: 'dialog', dialog: 'bank' })}>
            {bankDetails ? 'Edit bank details' : 'Add bank details'}
          </button>
        </Card>
      </div>
      <div className="wallet-cards wallet-cards-four">
        <Card label="Gross Earnings" value={formatNaira(state.totalEarned)} />
        <Card label="Total Payouts" value={formatNaira(totalPayouts)} />
        <Card label="Pending Requests" value={String(pendingRequests)} />
        <Card label="Settled Referrals" value={String(paying)} />
      </div>
      <div className="wallet-tabs" role="tablist">
        {(
          [
            ['logs', 'Earning Logs'],
            ['withdrawals', 'Withdrawals'],
          ] as const
        ).map(([key, label]) => (
          <button
            key={key}
            type="button"
            role="tab"
            aria-selected={state.tab === key}
            className={`wallet-tab${state.tab === key ? ' active' : ''}`}
            onClick={() => dispatch({ type: 'tab', tab: key })}
          >
            {label}
          </button>
        ))}
      </div>
      <div className="panel">{state.tab === 'logs' ? <EarningLogs logs={state.logs} /> : <WithdrawalList withdrawals={state.withdrawals} />}</div>
      {state.dialog === 'withdraw' && (
        <WithdrawDialog
          availableBalance={balance.availableBalance}
          hasBankDetails={!!bankDetails}
          onClose={() => dispatch({ type: 'dialog', dialog: null })}
          onRequested={() => {
            dispatch({ type: 'dialog', dialog: null });
            void load();
          }}
        />
      )}
      {state.dialog === 'bank' && (
        <BankDetailsDialog current={bankDetails} onClose={() => dispatch({ type: 'dialog', dialog: null })} onSaved={saveBank} />
      )}
    </div>
  );
}

function EarningLogs({ logs }: { logs: Commission[] }) {
  return (
    <table className="data-table">
      <thead>
        <tr>
          <th>Beneficiary</th>
          <th>Category</th>
          <th>Amount</th>
          <th>Status</th>
          <th>Date</th>
        </tr>
      </thead>
      <tbody>
        {logs.length === 0 ? (
          <tr>
            <td colSpan={5} className="muted">
              No earning history yet.
            </td>
          </tr>
        ) : (
          logs.map((entry) => (
            <tr key={entry._id}>
              <td>
                <strong>{beneficiaryOf(entry)}</strong>
              </td>
              <td>{categoryOf(entry)}</td>
              <td>{formatNaira(entry.amount)}</td>
              <td>
                <Badge tone={walletStatusTone(entry.status)}>{entry.status}</Badge>
              </td>
              <td>{formatDate(entry.createdAt)}</td>
            </tr>
          ))
        )}
      </tbody>
    </table>
  );
}

function WithdrawalList({ withdrawals }: { withdrawals: Withdrawal[] }) {
  return (
    <table className="data-table">
      <thead>
        <tr>
          <th>Execution ID</th>
          <th>Bank / Acct</th>
          <th>Amount</th>
          <th>Status</th>
          <th>Date</th>
        </tr>
      </thead>
      <tbody>
        {withdrawals.length === 0 ? (
          <tr>
            <td colSpan={5} className="muted">
              No withdrawals yet.
            </td>
          </tr>
        ) : (
          withdrawals.map((w) => (
            <tr key={w._id}>
              <td>
                <strong>{w._id.slice(-12)}</strong>
              </td>
              <td>
                {w.bankDetails?.bankName ?? ''} · {maskAccountNumber(w.bankDetails?.accountNumber)}
              </td>
              <td className="wallet-debit">-{formatNaira(w.amount)}</td>
              <td>
                <Badge tone={walletStatusTone(w.status)}>{w.status}</Badge>
              </td>
              <td>{formatDate(w.createdAt)}</td>
            </tr>
          ))
        )}
      </tbody>
    </table>
  );
}
