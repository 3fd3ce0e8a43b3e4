import './auth.css';

export function LoadingScreen() {
  return <div className="loading-screen">Loading…</div>;
}
